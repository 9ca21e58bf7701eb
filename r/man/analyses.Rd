\name{occupancy}
\alias{occupancy}
\alias{centres}
\alias{weighted_centres}
\alias{edge_centres}
\alias{clean}
\alias{mcp_areas}
\title{Per-year analyses of a landscape}
\description{
The occupancy, the population centres, the centres of a range edge and the
home-range areas of every year of the landscape's year list, and the
landscape cleaned of patches that are not occupied long enough.
}
\usage{
occupancy(x, start_year = NULL)
centres(x, start_year = NULL, km = FALSE)
weighted_centres(x, start_year = NULL, km = FALSE)
edge_centres(x, share, axis = "y", from = "high", start_year = NULL, km = FALSE)
clean(x, run_length, start_year = NULL)
mcp_areas(x, percent = 100, start_year = NULL, km = FALSE)
}
\arguments{
  \item{x}{a landscape of \code{\link{read_mp}}, or the path of an MP file.}
  \item{start_year}{the first simulated year, when \code{x} is a path.}
  \item{share}{the share of each year's population, above 0 and at most 1,
    that the edge holds.}
  \item{axis}{\code{"x"} or \code{"y"}: the axis along which the edge is cut.}
  \item{from}{\code{"high"} or \code{"low"}: the end from which it is cut.}
  \item{run_length}{the number of consecutive years, 0 or more, in which a
    patch must hold a population other than 0 to be kept.}
  \item{percent}{the percent (above 0, at most 100) of the occupied
    patches, nearest to the year's plain centre, whose minimum convex
    polygon is measured; one below 1 (such as 0.95, which is less than one
    percent) gives a warning of class \code{quorvane_percent_warning}.}
  \item{km}{coordinates times the map resolution (km per map unit), areas
    times its square; the column names stay as they are.}
}
\value{
\code{clean} gives a new landscape. The others give a data frame with a
\code{year} column, one row for every year of the year list (\code{NA}
where a year has no value), and:
\item{occupancy}{\code{occupied}, the number of patches whose population is
  above 0 (as the centres count them), \code{occupied_share}, that number
  over the number of patches, and \code{nonzero}, the number of patches
  whose population is not 0 (negative and \code{NaN} populations count, as
  in the report of \command{quorvane}); the counts are integers.}
\item{centres}{\code{x}, \code{y}: the mean location of the patches with a
  population above 0; \code{NA} when none has one.}
\item{weighted_centres}{\code{x}, \code{y}: the mean location of the
  patches weighted by their populations.}
\item{edge_centres}{\code{centre_x}, \code{centre_y},
  \code{weighted_centre_x}, \code{weighted_centre_y}: the plain and
  weighted centres of the subpopulation that holds \code{share} of the
  year's population, taken patch by patch from one end of the axis, the
  last patch with only the part that reaches the share.}
\item{mcp_areas}{\code{mcp_area}: the area of the minimum convex polygon of the
  occupied patches (of the given percent of them, ties in name order), in
  squared map units; 0 for fewer than three corners.}
These are the columns of \code{\link{analyze}} and of
\command{quorvane-analyze} for the same options.
}
\examples{
woodland <- read_mp(system.file("extdata", "woodland.mp", package = "quorvane"), 2001)
head(occupancy(woodland))
head(weighted_centres(woodland))
head(edge_centres(woodland, 0.2, "y", "high"))
clean(woodland, 3)
head(mcp_areas(woodland, 95))
}
