# Which patches were colonised or lost, and when? How much turnover is
# there each year, and how fast does the northern margin move?
quorvane-analyze --table patches 2001 examples/woodland.mp > patches.csv
cut -d , -f 2,8,9,11,12 patches.csv   # patch, first_occupied, last_occupied, colonisations, vacancies
# The years table with --turnover: year, occupied, colonised, vacated, turnover.
quorvane-analyze --turnover 2001 examples/woodland.mp | cut -d , -f 2,4,16-18
# The least-squares line of each measure against the year, in km: the
# northern margin's slope is its km a year.
quorvane-analyze --table rates --km 2001 examples/woodland.mp | grep -E '^file|max_y_km'
