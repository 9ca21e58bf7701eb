# Two scenarios of five replicate runs each: does warming move the
# population north, and how likely is it to fall below 250 individuals?
# --group names each file's scenario by a part of its path.
group='(baseline|warming)_rep'
quorvane-analyze --km --group "$group" --table summary 2001 examples/runs/*.mp > summary.csv
# The weighted centre's y in 2020: the mean and the 5-95 % band over the replicates.
awk -F , 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next } $c["year"] == 2020 {
  printf "%s: %.2f km (%.2f to %.2f)\n", $c["group"], $c["weighted_centre_y_km_mean"],
    $c["weighted_centre_y_km_q05"], $c["weighted_centre_y_km_q95"] }' summary.csv
# The share of runs that fell below 250 for two years running, by 2020.
quorvane-analyze --group "$group" --table risk --threshold 250 --below-years 2 2001 examples/runs/*.mp |
  awk -F , 'NR == 1 || $2 == 2020'
# How fast the weighted centre moved north in each run (km a year).
quorvane-analyze --km --group "$group" --table rates 2001 examples/runs/*.mp |
  grep -E '^file|,weighted_centre_y_km' | cut -d , -f 1-5
