# The next start on a card a power cut left (a crash state the host built):
# VYN's start-up as the program does it (vyn-crash-driver check: every
# profile listed with its name, every game listed or gone, totals that are
# their games' sums), then the game the path wrote opens again through the
# kit; the card is unmounted for the host to check once more.
path=$(sed -n 's/.*vyn\.path=\([a-z-]*\).*/\1/p' /proc/cmdline)
next_status=0
/bin/vyn-crash-driver check /mnt/sd/vyn "$path" /mnt/sd/cut/snapshot > /tmp/next.txt 2>&1 || next_status=1
/bin/vyn-crash-driver reopen /mnt/sd/vyn "$path" >> /tmp/next.txt 2>&1 || next_status=1
cat /tmp/next.txt
# A card mounted after a cut is "not properly unmounted": that is expected;
# any other word of FAT's (an error, a remount read-only) is a finding.
dmesg | grep -i -e 'fat-fs' -e 'read-only' | grep -v 'not properly unmounted' | sed 's/^/@kernel /'
cd / && umount /mnt/sd
return $next_status
