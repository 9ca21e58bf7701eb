\name{report}
\alias{report}
\title{The HTML report of quorvane-analyze for one or many MP files}
\description{
Writes the report that \command{quorvane-analyze --html} writes, by the
same code: one self-contained HTML page that opens in any current browser
without a network, with charts over the years (a line per file; with more
than 12 files the median and the 5-95 \% band across files), a map of the
first file's patches with every file's weighted-centre track and a year
slider, the rates of change of each file, and the year table as a CSV
download.
}
\usage{
report(paths, start_year, file, km = FALSE, clean = NULL,
       edge = character(), smooth = character(), shift_from = NULL,
       mcp_percent = NULL, turnover = FALSE, occupied_above = 0,
       jobs = NULL, errors = c("raise", "collect"))
}
\arguments{
  \item{paths}{the MP files.}
  \item{start_year}{the calendar year of each file's first simulated year.}
  \item{file}{the page to write; replaced only once the whole page is
    written. It may not be one of \code{paths}, by whatever path or link.}
  \item{km, clean, edge, smooth, shift_from, mcp_percent, turnover,
    occupied_above}{the options of the year table, as \code{\link{analyze}}
    takes them.}
  \item{jobs}{the threads (1 to 1024) that analyse the files, shared as
    the command shares them; by default the number of cores.}
  \item{errors}{\code{"raise"}: when a file cannot be analysed, no page is
    written and the condition of the first such file is raised;
    \code{"collect"}: the page shows the other files and the result is a
    data frame of \code{file} and \code{message} (the command's message),
    with no rows when every file was analysed.}
}
\value{
\code{NULL}, invisibly, with \code{errors = "raise"}; else the data frame
of the files that could not be analysed.
}
\section{Errors}{
Option values and \code{file} are checked as the command checks them, with
its messages (class \code{"quorvane_value_error"}), before any file is
read; a page that cannot be written raises a condition of class
\code{"quorvane_error"} that names the file and the system's cause. The page shows the package's version and today's
date.
}
\examples{
woodland <- system.file("extdata", "woodland.mp", package = "quorvane")
page <- tempfile(fileext = ".html")
report(woodland, 2001, page, km = TRUE, edge = "0.1:y:high", jobs = 2)
file.exists(page)
unlink(page)
}
