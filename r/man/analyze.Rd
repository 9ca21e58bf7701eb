\name{analyze}
\alias{analyze}
\title{The table of quorvane-analyze for one or many MP files}
\description{
Analyses the MP files as \command{quorvane-analyze} does, on several
threads, and gives its table: one row per file and year (or patch, or
measure), with the same columns, names and values.
}
\usage{
analyze(paths, start_year, table = "years", km = FALSE, clean = NULL,
        edge = character(), smooth = character(), shift_from = NULL,
        mcp_percent = NULL, turnover = FALSE, occupied_above = 0,
        rate_years = NULL, jobs = NULL, errors = c("raise", "collect"),
        group = NULL, quantiles = NULL, threshold = NULL, below_years = NULL,
        threshold_on = NULL)
}
\arguments{
  \item{paths}{the MP files.}
  \item{start_year}{the calendar year of each file's first simulated year.}
  \item{table}{\code{"years"}, \code{"patches"} (one row per file and
    patch, as \code{\link{patch_table}}; takes \code{km}, \code{clean} and
    \code{occupied_above} only) or \code{"rates"} (one row per file and
    measure, as \code{\link{rates}}; no \code{smooth} or
    \code{shift_from}), or \code{"summary"} or \code{"risk"}: the table
    of \code{\link{summarise_runs}} or \code{\link{risk}} of the files'
    years tables, made as each file's table comes, without keeping them.}
  \item{km}{coordinates and distances times the map resolution, areas times
    its square; the names of those columns end in \code{_km} and
    \code{_km2}.}
  \item{clean}{analyse only the patches occupied in this many consecutive
    years (see \code{\link{clean}}).}
  \item{edge}{edges as \code{"SHARE:AXIS:FROM"}, such as
    \code{"0.1:y:high"}: adds the plain and weighted centres of each.}
  \item{smooth}{smoothings as \code{"median:W"}, \code{"mean:W"} or
    \code{"exp:A"}: adds every centre track smoothed so.}
  \item{shift_from}{a year: adds every centre track's shift from it, its
    length and bearing.}
  \item{mcp_percent}{a percent above 0 and at most 100: adds the area of the
    minimum convex polygon of that percent of the occupied patches; one
    below 1 gives a warning of class \code{quorvane_percent_warning}.}
  \item{turnover}{adds \code{colonised}, \code{vacated} and
    \code{turnover} (see \code{\link{turnover}}).}
  \item{occupied_above}{a patch counts as occupied when its population is
    above this number (0 or more), in every column that counts occupied
    patches; \code{total_population} and the weighted centres stay as
    they are.}
  \item{rate_years}{\code{"FROM:TO"}: the rates table's lines over these
    years only.}
  \item{jobs}{the threads (1 to 1024) that analyse the files, shared as
    the command shares them; by default the number of cores.}
  \item{errors}{\code{"raise"}: a file that cannot be analysed raises its
    condition; \code{"collect"}: the other files are analysed all the same
    (as the command goes on past a damaged file) and the result is a list
    of \code{table} and \code{failures}, a data frame of \code{file} and
    \code{message} (the command's message).}
  \item{group}{a regular expression whose first capture group, found in each
    path, names the file's group (see \code{\link{summarise_runs}}); with the
    tables \code{"years"}, \code{"patches"} and \code{"rates"}, adds a column \code{group} after \code{file}. A
    path in which it finds no group is refused before any file is read.}
  \item{quantiles, threshold, below_years, threshold_on}{the options of the
    tables \code{"summary"} and \code{"risk"}, as \code{\link{summarise_runs}}
    and \code{\link{risk}} take them; refused for a table that does not take
    them.}
}
\value{
A data frame: \code{file} (the path), \code{year}, \code{patches},
\code{occupied} (patches with a population above 0; an integer, as
\code{patches}), \code{occupied_share}, \code{total_population},
\code{centre_x}, \code{centre_y}, \code{weighted_centre_x},
\code{weighted_centre_y}, \code{mcp_area}, \code{min_x}, \code{max_x},
\code{min_y}, \code{max_y}, then the columns of the options in the order
above. \code{NA} marks a year without a value. With \code{table =
"patches"} or \code{"rates"}, \code{file} and the columns of
\code{\link{patch_table}} or \code{\link{rates}}. For the tables
\code{"summary"} and \code{"risk"}, the table that
\code{\link{summarise_runs}} and \code{\link{risk}} give.
}
\section{Errors}{
When a file cannot be analysed and \code{errors} is \code{"raise"}, the
condition of the first such file (in the order given) is raised once all
are done, with the message that \command{quorvane-analyze} writes for it
(see \code{\link{read_mp}}). Standard input (\code{"-"}) may be given
once.
Option values are checked as the command checks them, with its messages
(class \code{"quorvane_value_error"}). An interrupt stops the analysis once
the files under way are done.
}
\examples{
woodland <- system.file("extdata", "woodland.mp", package = "quorvane")
table <- analyze(woodland, 2001, km = TRUE, edge = "0.1:y:high", smooth = "median:5",
                 shift_from = 2005, mcp_percent = 95, jobs = 2)
names(table)
head(table[c("year", "weighted_centre_x_km", "weighted_centre_y_km")])
}
