# Reads /proc/<pid>/smaps and prints the process's resident memory by what is mapped, in kB: each
# library or file by its name, "[heap]", and all anonymous memory (other heaps, thread stacks) as
# "[anonymous]". One "<kB> <name>" line each.
/^[0-9a-f]+-[0-9a-f]+ / {
  name = NF >= 6 ? $6 : "[anonymous]"
  sub(".*/", "", name)
  next
}
/^Rss:/ { kb[name] += $2 }
END { for (n in kb) printf "%d %s\n", kb[n], n }
