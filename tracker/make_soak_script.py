#!/usr/bin/env python3
# Random HUD commands for a soak: codes 4, 5, 7 and 8 with random sub-commands,
# ids from a small pool (so items meet each other) and random typed arguments,
# a ping every 500 commands, and a stop at the end.
import random, sys
random.seed(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
n = int(sys.argv[1])
TABLE = int(sys.argv[4]) if len(sys.argv) > 4 else 0
def arg():
    t = random.choice("bybiuudsss")
    if t == "b": return "b:%d" % random.randint(0, 1)
    if t == "y": return "y:%d" % random.randint(0, 255)
    if t == "i": return "i:%d" % random.choice([0, 1, 2, 5, -1, 21, 2**31 - 1, -2**31, random.randint(-100, 100)])
    if t == "u": return "u:%d" % random.choice([0, 1, 2, 3, 7, 20, 0xFFFFFFFF, random.randint(0, 60), random.randint(0, 2**32 - 1)])
    if t == "d": return "d:%r" % random.choice([0.0, 0.5, -1.0, 1.25, 1e300, -1e300, random.uniform(-2, 2)])
    s = random.choice(["", "x", "{IMG:Hud/hud_main.png|dpi=%0.2f}" % random.uniform(0.5, 4), "Alice", "a;b;c", "\\xc3\\xa9" * random.randint(1, 50), "{HANDNO:1}", "<?xml version=\\\"1.0\\\"?>", "#FF0000"])
    return 's:"%s"' % s
out = sys.stdout
out.write("option Logging s:\"%s\" s:\"soak\"\n" % sys.argv[3])
for i in range(n):
    code = random.choice([4, 4, 5, 5, 5, 7, 8])
    if code == 4:
        sub = random.randint(0, 19)
        args = ["y:%d" % sub, "u:%d" % random.randint(1, 4)]
        if sub == 0 and TABLE and random.random() < 0.8:
            args += ["u:%d" % TABLE, 's:"Default"', 's:"Default|Tight"', "i:%d" % random.choice([960, 0, 1, 100000]), "i:%d" % random.choice([640, 1, 100000]), "u:%d" % random.randint(0, 255), "u:%d" % random.choice([3, 0, 1, 2, 0xFFFFFFFF])]
        else:
            args += [arg() for _ in range(random.randint(0, 8))]
    elif code == 5:
        sub = random.randint(41, 51)
        ident = random.randint(1, 60)
        args = ["y:%d" % sub, "u:%d" % ident]
        if sub == 41:
            args.append("y:%d" % random.choice([2, 4, 5, 6, 7, 8, 9, 9, 9, 10, 1, 3]))
        args += [arg() for _ in range(random.randint(0, 24))]
    elif code == 7:
        k = random.randint(0, 5)
        args = ["u:%d" % random.randint(0, 5), "i:%d" % k] + [arg() for _ in range(k)]
    else:
        args = ["u:%d" % random.randint(0, 5)]
    out.write("cmd %d %s\n" % (code, " ".join(args)))
    if i % 500 == 499: out.write("ping 1\n")
    if i % 200 == 199: out.write("sleep 0.02\n")
out.write("ping 3\nstop\n")
