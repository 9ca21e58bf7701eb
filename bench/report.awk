# The occupancy report of quorvane, written the straightforward way: one pass
# over a well-formed MP file, counts kept in associative arrays.
#
# usage: awk -v start=START_YEAR -v d=DELIMITER -f report.awk FILE

BEGIN { section = "before"; start = int(start) }

section == "blocks" {
    if (left > 0) {
        if ($1 + 0 != 0) count[year]++
        year++
        left--
    } else if (blocks < patches) {
        year = start
        left = years
        blocks++
    } else {
        exit
    }
    next
}

section == "aggregate" {
    if (index($0, "Pop.")) {
        section = "blocks"
        year = start
        left = years
        blocks = 1
        if (patches == 0) exit
    } else {
        years++
    }
    next
}

section == "before" && (index($0, ".KCH") || index($0, "Pop") || index($0, ".DCH")) { section = "patches" }

section == "patches" {
    if (index($0, "Migration")) {
        section = "after"
    } else {
        split($0, field, ",")
        if (!(field[1] in seen)) { seen[field[1]] = 1; patches++ }
    }
}

index($0, "Pop. ALL") { section = "aggregate" }

END {
    printf "Patches%s%d\n", d, patches
    printf "Year%sCount%s%%\n", d, d
    if (patches > 0)
        for (y = start; y < start + years; y++)
            printf "%d%s%d%s%.6g\n", y, d, count[y], d, count[y] / patches * 100
}
