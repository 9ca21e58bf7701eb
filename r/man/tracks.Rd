\name{smooth_track}
\alias{smooth_track}
\alias{shift_from}
\title{Smoothing and shifts of a centre track}
\description{
Smooths a track of centres, or gives its movement from the point of one
year.
}
\usage{
smooth_track(track, method = "median", param)
shift_from(track, year)
}
\arguments{
  \item{track}{a data frame with columns \code{year}, \code{x} and
    \code{y}, such as \code{\link{centres}} gives: its years are whole
    numbers that ascend one by one, and a year without a centre has
    \code{x} and \code{y} \code{NA}; a year given twice, left out or
    \code{NA} is refused.}
  \item{method}{\code{"median"} or \code{"mean"} over windows of
    \code{param} consecutive years, or \code{"exp"}: exponential smoothing
    with the weight \code{param} of each new point.}
  \item{param}{the window length, a whole number of at least 1, or the
    weight, above 0 and at most 1.}
  \item{year}{the year of the reference point; the track must hold it.}
}
\value{
\code{smooth_track}: a data frame of \code{year}, \code{x}, \code{y}, one
row per year of the track. A window's result stands at its middle year (the
earlier of the two middle years for an even length), and the years that no
window's middle reaches are \code{NA}; the median is the lower median of
each coordinate on its own, \code{NA} when the window holds an \code{NA}.

\code{shift_from}: a data frame of \code{year} (every year of the track;
\code{NA} before \code{year}),
\code{x}, \code{y} (the point minus the reference point), \code{distance}
and \code{bearing} (degrees clockwise from the direction of growing y, from
0 up to 360; \code{NA} for no shift).
}
\examples{
woodland <- read_mp(system.file("extdata", "woodland.mp", package = "quorvane"), 2001)
track <- weighted_centres(woodland)
smooth_track(track, "median", 5)
smooth_track(track, "exp", 0.3)
shift_from(track, 2005)
}
