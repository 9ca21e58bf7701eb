\name{summarise_runs}
\alias{summarise_runs}
\alias{risk}
\title{Bands and risks across many runs}
\description{
The summary of many files' tables by group and year (the mean, the sample
standard deviation and quantiles of every column over the files), and the
risk that a population falls below a threshold (quasi-extinction), with
the expected minimum and the median time to the threshold: the tables
\code{summary} and \code{risk} of \command{quorvane-analyze}, from a table
of \code{\link{analyze}}.
}
\usage{
summarise_runs(table, group = NULL, quantiles = c(0.05, 0.5, 0.95))
risk(table, threshold, below_years = 1L, threshold_on = "total", group = NULL,
     quantiles = c(0.05, 0.5, 0.95))
}
\arguments{
  \item{table}{a data frame with the columns \code{file} and \code{year}
    and columns of numbers, as \code{\link{analyze}} gives it. The files
    are taken in the order in which they first appear, each file's rows in
    their order; a row whose year does not follow the one before in its
    file starts the file again (a file given twice).}
  \item{group}{a regular expression (ECMAScript syntax) whose first capture
    group, found in each file's path, names the file's group, such as
    \code{"(scen[A-Z])_rep"} (all that it matches when it has none); a path
    in which it finds no group is refused. Without it, the table's
    \code{group} column when it has one, else one group \code{"all"}.}
  \item{quantiles}{the probabilities of the quantiles, from 0 to 1, each
    once; or their text, \code{"0.05,0.5,0.95"}.}
  \item{threshold}{a population below which (less than which) a file
    counts as below.}
  \item{below_years}{the consecutive years below the threshold after which
    a file has fallen below, 1 or more.}
  \item{threshold_on}{\code{"total"}: the total population;
    \code{"occupied"}: the number of occupied patches.}
}
\value{
A data frame with one row per group and year, the groups in the order of
their first file: \code{group}, \code{year}, \code{files} (the group's
files that hold the year), then

for \code{summarise_runs}, for every other column \code{C} of the table,
over the files that have a value in the year: \code{C_mean},
\code{C_sd} (as \code{sd()}, with \eqn{n - 1}; \code{NA} for one file) and
a quantile per probability, \code{C_q05}, \code{C_q50}, \code{C_q95}, as
\code{quantile(type = 7)} gives them; \code{NA} where no file has a value;

for \code{risk}: \code{risk}, the share of all the group's files that have
been below the threshold for \code{below_years} consecutive years in this
year or before (a file whose years end earlier counts as it was in its
last year); and the group's figures, the same in each of its rows:
\code{minimum_mean}, the expected minimum (the mean of each file's smallest
total population, or number of occupied patches), its quantiles
\code{minimum_q05}, ..., and \code{median_years_to_threshold}, the years
from the group's first year to the first year whose risk is 0.5 or more
(\code{NA} when the risk stays below 0.5).

Means and standard deviations are summed in the order of the files, so
that the values are those of \command{quorvane-analyze --table summary}
bit for bit.
}
\examples{
woodland <- system.file("extdata", "woodland.mp", package = "quorvane")
runs <- analyze(c(woodland, woodland), 2001, jobs = 1)
head(summarise_runs(runs, quantiles = 0.5)[c("group", "year", "files", "occupied_mean")])
head(risk(runs, threshold = 300))
}
