#!/usr/bin/env python3
"""Prints a C++ string literal holding the Shift-JIS (CP932) bytes of each UTF-8 argument.

The engine keeps the game's own texts as Shift-JIS bytes; write them with this and put the text in a comment.
"""
import sys


def literal(text: str) -> str:
    out, prev_hex = [], False
    for byte in text.encode("cp932"):
        ch = chr(byte)
        if byte >= 0x80 or ch in '"\\':
            out.append("\\x%02x" % byte if byte >= 0x80 else "\\" + ch)
            prev_hex = byte >= 0x80
            continue
        if prev_hex and ch in "0123456789abcdefABCDEF":
            out.append('" "')  # a hex escape would swallow this digit
        out.append(ch)
        prev_hex = False
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(f"{literal(arg)} // {arg}")
