# SPDX-License-Identifier: MIT
# Reads the X requests a program sent back out of strace's record of its writes (strace -ttt
# -xx -s 16777216 -e trace=connect,writev,recvmsg) and counts, for each period given, the
# writev and recvmsg calls on the X connection and the requests sent, by name. The byte stream
# is followed from the connection's setup on, so every request is found whatever write carried
# it; a request counts in the period of the write that carried its first byte.
#
# Usage: x11_requests.py STRACE_LOG QUERY_EXTENSIONS_OUTPUT (LABEL START END)...
import re
import sys
from collections import Counter

CORE = {
    1: "CreateWindow", 2: "ChangeWindowAttributes", 3: "GetWindowAttributes",
    4: "DestroyWindow", 8: "MapWindow", 10: "UnmapWindow", 12: "ConfigureWindow",
    14: "GetGeometry", 15: "QueryTree", 16: "InternAtom", 18: "ChangeProperty",
    19: "DeleteProperty", 20: "GetProperty", 23: "GetSelectionOwner", 25: "SendEvent",
    26: "GrabPointer", 27: "UngrabPointer", 30: "ChangeActivePointerGrab", 31: "GrabKeyboard",
    32: "UngrabKeyboard", 38: "QueryPointer", 40: "TranslateCoordinates", 42: "SetInputFocus",
    43: "GetInputFocus", 44: "QueryKeymap", 53: "CreatePixmap", 54: "FreePixmap",
    55: "CreateGC", 56: "ChangeGC", 59: "SetClipRectangles", 60: "FreeGC", 66: "PolySegment",
    70: "PolyFillRectangle", 72: "PutImage", 95: "FreeCursor", 98: "QueryExtension",
    101: "GetKeyboardMapping",
}
RENDER = {
    0: "QueryVersion", 1: "QueryPictFormats", 4: "CreatePicture", 5: "ChangePicture",
    6: "SetPictureClipRectangles", 7: "FreePicture", 8: "Composite", 17: "CreateGlyphSet",
    19: "FreeGlyphSet", 20: "AddGlyphs", 22: "FreeGlyphs", 23: "CompositeGlyphs8",
    24: "CompositeGlyphs16", 25: "CompositeGlyphs32", 26: "FillRectangles",
    27: "CreateCursor", 33: "CreateSolidFill",
}
SAMPLE = {"QueryPointer", "QueryKeymap", "MIT-SCREEN-SAVER.1"}

STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')
CALL = re.compile(r"^(\d+\.\d+) (\w+)\((\d+), (.*)\) = (-?\d+)")


def unhex(s):
    return bytes.fromhex(s.replace("\\x", ""))


def main():
    log, exts, periods = sys.argv[1], sys.argv[2], sys.argv[3:]
    majors = {}
    for m in re.finditer(r"^\s*(\S+)\s+\(opcode: (\d+)", open(exts).read(), re.M):
        majors[int(m.group(2))] = m.group(1)

    xfd = None
    writes = []  # (time, bytes written)
    reads = []
    for line in open(log, errors="replace"):
        m = CALL.match(line)
        if not m:
            continue
        t, call, fd, args, ret = float(m.group(1)), m.group(2), int(m.group(3)), m.group(4), int(m.group(5))
        if call == "connect":
            if ret == 0 and any(b".X11-unix" in unhex(s) for s in STRING.findall(args)):
                xfd = fd
            continue
        if fd != xfd:
            continue
        if call == "writev":
            data = b"".join(unhex(s) for s in STRING.findall(args))
            writes.append((t, data[: max(ret, 0)]))
        elif call == "recvmsg":
            reads.append(t)

    stream = bytearray()
    starts = []  # (offset of the write's first byte, time)
    for t, data in writes:
        starts.append((len(stream), t))
        stream += data
    requests = []  # (time, name)
    pad = lambda n: (n + 3) & ~3
    off = 12 + pad(int.from_bytes(stream[6:8], "little")) + pad(int.from_bytes(stream[8:10], "little"))
    w = 0
    while off + 4 <= len(stream):
        while w + 1 < len(starts) and starts[w + 1][0] <= off:
            w += 1
        major, minor = stream[off], stream[off + 1]
        length = int.from_bytes(stream[off + 2 : off + 4], "little")
        if length == 0:
            length = int.from_bytes(stream[off + 4 : off + 8], "little")
        if major < 128:
            name = CORE.get(major, f"core.{major}")
        elif majors.get(major) == "RENDER":
            name = "RENDER." + RENDER.get(minor, str(minor))
        else:
            name = f"{majors.get(major, major)}.{minor}"
        requests.append((starts[w][1], name))
        off += max(length, 1) * 4

    for i in range(0, len(periods), 3):
        label, t0, t1 = periods[i], float(periods[i + 1]), float(periods[i + 2])
        inside = lambda t: t0 <= t < t1
        names = Counter(name for t, name in requests if inside(t))
        sample = sum(c for n, c in names.items() if n in SAMPLE)
        other = sum(names.values()) - sample
        print(f"{label}: {sum(1 for t, _ in writes if inside(t))} writev, "
              f"{sum(1 for t in reads if inside(t))} recvmsg, {other} requests "
              f"(and {sample} of the tick's sample)")
        print("   ", ", ".join(f"{n} {c}" for n, c in sorted(names.items(), key=lambda x: -x[1])
                               if n not in SAMPLE))


main()
