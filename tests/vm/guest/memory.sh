# VYN's peak resident memory on the card the host made: after start-up
# (with its import), through the profiles and into the record browser.
. /test/common.sh
start_from_menu ""
frames_limit=6000
frames 10 || return 1
report_memory start || return 1
walk Right Right Right B Right Down R || return 1
frames 10 || return 1
report_memory browsing || return 1
kill -9 "$(pidof vyn)"
