# One write path on the card (vyn.path=NAME on the command line), bracketed
# by "@start" and "@end STATUS" for the host, which may cut the power at any
# moment in between or after. Uncut, the card is unmounted at the end so
# that everything the path wrote is on it.
path=$(sed -n 's/.*vyn\.path=\([a-z-]*\).*/\1/p' /proc/cmdline)
cd /mnt/sd/game/vyn || return 1
case $path in
  card-create) set -- ./vyn-card create --root /mnt/sd/vyn --profile vyn_alex /mnt/sd/cut/new.json ;;
  card-create-replace) set -- ./vyn-card create --replace --root /mnt/sd/vyn --profile vyn_alex /mnt/sd/cut/replace.json ;;
  card-achieve) set -- ./vyn-card achieve --root /mnt/sd/vyn --profile vyn_alex mazerun 4 6 ;;
  example-game) set -- /bin/starfall /mnt/sd/vyn/ ;;
  *) set -- /bin/vyn-crash-driver run /mnt/sd/vyn "$path" ;;
esac
# What mounting wrote reaches the card first: the crash states' log counts
# the path's writes from here.
sync
echo "@start"
"$@" > /tmp/path.txt 2>&1
cut_status=$?
echo "@end $cut_status"
[ "$cut_status" -eq 0 ] || cat /tmp/path.txt
cd / && umount /mnt/sd
return $cut_status
