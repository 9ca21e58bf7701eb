\name{read_mp}
\alias{read_mp}
\alias{print.quorvane_landscape}
\title{Read the results of a metapopulation model run}
\description{
Reads an MP file (optionally gzip-compressed) as the \command{quorvane}
commands read it: the habitat patches with their locations, the map
resolution and every patch's population in every simulated year.
}
\usage{
read_mp(path, start_year)
\method{print}{quorvane_landscape}(x, ...)
}
\arguments{
  \item{path}{the path of the MP file; \code{"-"} reads standard input.}
  \item{start_year}{the calendar year of the first simulated year, a whole
    number.}
  \item{x}{a landscape.}
  \item{...}{passed to the print method of the patches' data frame.}
}
\value{
A landscape, a list of class \code{"quorvane_landscape"}:
\item{patches}{a data frame of \code{name}, \code{x} and \code{y}, one row
  per patch, in name order (bytes compared as unsigned values).}
\item{years}{the years from the first to the last that any patch holds,
  an integer vector.}
\item{populations}{a numeric matrix of patches by years (row and column
  names the patch names and the years): the population, \code{NA} where a
  patch holds no value for the year; a value read as \code{nan} stays
  \code{NaN}.}
\item{resolution}{the map resolution, km per map unit.}
Every analysis takes a landscape or, with \code{start_year}, a path.
}
\section{Errors}{
Failures are conditions of class \code{"quorvane_error"} with the messages
of the commands, and one class for each kind of failure: a file that is
empty, holds no population results or is damaged gives class
\code{"quorvane_mp_error"}, one that cannot be opened or read
\code{"quorvane_read_error"} (a \code{"quorvane_mp_error"} too); their
fields \code{path}, \code{line} (of the file, \code{NA} for none) and
\code{system_error} (the \code{errno} value of a failed open or read, else
\code{NA}) tell what failed and where. Values that an analysis refuses give
class \code{"quorvane_value_error"}, arguments of the wrong type
\code{"quorvane_type_error"}, memory that runs out
\code{"quorvane_memory_error"} (the library's objects are released first).
The values are checked as the commands check them, with the same messages.
}
\examples{
woodland <- read_mp(system.file("extdata", "woodland.mp", package = "quorvane"), 2001)
woodland
woodland$populations[, 1:5]
e <- tryCatch(read_mp("missing.mp", 2001), quorvane_mp_error = identity)
c(e$path, e$system_error)
}
