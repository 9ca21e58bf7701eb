# A report to send on: one self-contained HTML page with charts over the
# years, a map with a year slider and the table as a download; and the map
# alone as SVG. The table still goes to standard output.
quorvane-analyze --km --html woodland.html --svg woodland-map.svg 2001 examples/woodland.mp > woodland.csv
ls woodland.html woodland-map.svg woodland.csv
