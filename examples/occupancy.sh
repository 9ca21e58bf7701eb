# How much of the woodland held a population each year, and which years
# were the leanest? The report: the number of patches, then per year the
# occupied patches and their percentage.
quorvane examples/woodland.mp 2001 , > occupancy.csv
head -n 4 occupancy.csv
echo "The three leanest years:"
tail -n +3 occupancy.csv | sort -t , -k 2,2n -k 1,1n | head -n 3
