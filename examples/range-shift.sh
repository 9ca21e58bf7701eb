# Is the population moving north? The weighted centre and the northern
# fifth of the population (the leading edge) per year, in km, with each
# centre's shift since 2001.
quorvane-analyze --km --edge 0.2:y:high --shift-from 2001 2001 examples/woodland.mp > woodland.csv
# The last year's distance and bearing (degrees clockwise from north) of
# the weighted centre's shift, found by column name.
awk -F , 'NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
  { year = $column["year"]; distance = $column["weighted_centre_shift_distance_km"]
    bearing = $column["weighted_centre_shift_bearing"] }
  END { printf "by %s the weighted centre moved %.2f km, bearing %.0f degrees\n", year, distance, bearing }' woodland.csv
