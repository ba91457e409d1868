# Reads strace's log of one run (-f, with read, write, pread64 and pwrite64
# raw, openat, lseek and close decoded) and prints one line per host read
# or write of at least 4 KiB on a file: the call, the distance of its buffer
# from its file offset within a 4 KiB page, (buffer - offset) mod 4096, and
# the count. A plain read or write is placed at the file offset that the
# log's opens, seeks and earlier transfers on its descriptor give.

function hex(text,    i, c, value) {
    value = 0
    sub(/^0x/, "", text)
    for (i = 1; i <= length(text); ++i) {
        c = index("0123456789abcdef", substr(text, i, 1))
        if (c == 0)
            return -1
        value = value * 16 + c - 1
    }
    return value
}

# The last three hexadecimal digits: the place within a page, exact for
# any address, where a double would round the whole.
function in_page(text) {
    sub(/^0x/, "", text)
    return hex(substr(text, length(text) > 3 ? length(text) - 2 : 1))
}

function number(text) {
    return text ~ /^0x/ ? hex(text) : text + 0
}

{
    pid = $1
    line = $0
    sub(/^[0-9]+ +/, "", line)
    if (line ~ /unfinished|resumed/)
        next
    call = line
    sub(/\(.*/, "", call)
    args = line
    sub(/^[^(]*\(/, "", args)
    sub(/\) += .*/, "", args)
    result = line
    sub(/.*\) += /, "", result)
    sub(/ .*/, "", result)
    n = split(args, arg, /, */)
    if (result ~ /^-/)
        next
    if (call == "openat") {
        position[pid, number(result)] = 0
    } else if (call == "lseek") {
        position[pid, arg[1] + 0] = number(result)
    } else if (call == "read" || call == "write" || call == "pread64" || call == "pwrite64") {
        fd = number(arg[1])
        count = number(arg[3])
        done = number(result)
        if (call ~ /^p/)
            offset_in_page = in_page(arg[4])
        else
            offset_in_page = position[pid, fd] % 4096
        if (call !~ /^p/)
            position[pid, fd] += done
        if (count >= 4096)
            seen[call " " (in_page(arg[2]) - offset_in_page + 4096) % 4096]++
    }
}

END {
    for (key in seen)
        print key, seen[key]
}
