#!/usr/bin/env python3
"""Draws the view's zoom icons and the scroll-bar pictures that scrollbar.xml names."""
from make_art import CLEAR, FILL, INK, write_png

TRACK = (222, 228, 236, 255)
TRACK_HOVER = (205, 214, 226, 255)
THUMB = (140, 160, 190, 255)
THUMB_HOVER = (95, 125, 170, 255)
BUTTON = (200, 210, 224, 255)
BUTTON_HOVER = (160, 180, 210, 255)


def plain(colour):
    return lambda x, y: colour


def framed(colour, size):
    def pixel(x, y):
        if x in (0, size - 1) or y in (0, size - 1):
            return INK
        return colour

    return pixel


def arrow(direction, colour):
    """A 16 x 16 button with a triangle pointing towards direction."""

    def pixel(x, y):
        u, v = {"up": (x, y), "down": (x, 15 - y), "left": (y, x), "right": (y, 15 - x)}[direction]
        if 5 <= v <= 10 and abs(u - 7.5) <= (v - 5) * 0.9 + 0.5:
            return INK
        return colour

    return pixel


def magnifier(sign):
    def pixel(x, y):
        d = ((x - 6.5) ** 2 + (y - 6.5) ** 2) ** 0.5
        if 4.5 <= d <= 6 or (x >= 10 and y >= 10 and abs(x - y) <= 1):
            return INK
        if d < 4.5:
            if sign in "+-" and y in (6, 7) and 4 <= x <= 9:
                return INK
            if sign == "+" and x in (6, 7) and 4 <= y <= 9:
                return INK
            if sign == "*" and abs(x - y) <= 0 and 4 <= x <= 9:
                return INK
            return FILL
        return CLEAR

    return pixel


def main():
    write_png("16x16_Zoom_Plus.png", 16, 16, magnifier("+"))
    write_png("16x16_Zoom_Minus.png", 16, 16, magnifier("-"))
    write_png("16x16_Zoom_All.png", 16, 16, magnifier("*"))
    write_png("scrollbar_track.png", 16, 16, plain(TRACK))
    write_png("scrollbar_track_hover.png", 16, 16, plain(TRACK_HOVER))
    write_png("scrollbar_thumb.png", 16, 16, framed(THUMB, 16))
    write_png("scrollbar_thumb_hover.png", 16, 16, framed(THUMB_HOVER, 16))
    for direction in ("up", "down", "left", "right"):
        write_png("scrollbar_%s.png" % direction, 16, 16, arrow(direction, BUTTON))
        write_png("scrollbar_%s_hover.png" % direction, 16, 16, arrow(direction, BUTTON_HOVER))


if __name__ == "__main__":
    main()
