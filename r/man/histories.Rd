\name{turnover}
\alias{turnover}
\alias{patch_table}
\alias{rates}
\title{Turnover, patch histories and rates of range shift}
\description{
How the occupied patches change from year to year, the history of every
patch, and the least-squares rate of change of every measure of the year
table, as \command{quorvane-analyze} gives them with \option{--turnover},
\option{--table patches} and \option{--table rates}.
}
\usage{
turnover(x, start_year = NULL, occupied_above = 0)
patch_table(x, start_year = NULL, km = FALSE, clean = NULL, occupied_above = 0)
rates(x, start_year = NULL, km = FALSE, clean = NULL, edge = character(),
      mcp_percent = NULL, turnover = FALSE, occupied_above = 0, rate_years = NULL)
}
\arguments{
  \item{x}{a landscape of \code{\link{read_mp}}, or the path of an MP file.}
  \item{start_year}{the first simulated year, when \code{x} is a path.}
  \item{occupied_above}{a patch counts as occupied when its population is
    above this number (0 or more).}
  \item{km}{coordinates times the map resolution (km per map unit), areas
    times its square; the names of those columns end in \code{_km} and
    \code{_km2}.}
  \item{clean}{analyse only the patches with a population in this many
    consecutive years (see \code{\link{clean}}).}
  \item{edge}{edges as \code{"SHARE:AXIS:FROM"}, whose centres become
    measures too (see \code{\link{analyze}}).}
  \item{mcp_percent}{adds the percentage home range as a measure.}
  \item{turnover}{adds \code{colonised}, \code{vacated} and \code{turnover}
    as measures.}
  \item{rate_years}{\code{"FROM:TO"}: fit the lines over these years only.}
}
\value{
A data frame.
\item{turnover}{\code{year}, \code{colonised} (the patches occupied in the
  year and not in the year before; a year that a patch does not hold counts
  as not occupied), \code{vacated} (the other way round) and
  \code{turnover}: (colonised + vacated) over the patches occupied in
  either year. \code{NA} in the first year, and \code{turnover} \code{NA}
  when no patch is occupied in either year.}
\item{patch_table}{one row per patch in name order: \code{patch}, \code{x},
  \code{y}, \code{years} (the years held), \code{occupied_years},
  \code{occupied_share}, \code{first_occupied}, \code{last_occupied},
  \code{longest_run} (consecutive occupied years), \code{colonisations},
  \code{vacancies}, \code{mean_population}, \code{max_population} and
  \code{max_year} (its first year).}
\item{rates}{one row per measure of the year table (all its columns but
  \code{patches} and \code{occupied_share}): \code{measure}, \code{slope}
  (per year), \code{slope_se} (its standard error with n - 2 degrees of
  freedom; \code{NA} for fewer than three years), \code{intercept},
  \code{r_squared} (\code{NA} when the measure does not vary), \code{n},
  \code{first_year} and \code{last_year}: the ordinary least-squares line
  against the calendar year over the years with a value, as \code{lm()}
  fits it.}
}
\examples{
woodland <- system.file("extdata", "woodland.mp", package = "quorvane")
turnover(woodland, 2001)
patch_table(woodland, 2001)[c("patch", "first_occupied", "colonisations")]
subset(rates(woodland, 2001, km = TRUE), measure == "max_y_km")
}
