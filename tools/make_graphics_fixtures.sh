#!/usr/bin/env bash
# Makes the picture fixtures of the graphics tests with ImageMagick, so that
# our decoders are checked against files written by another program.
# Each picture is 32x32: the top half red, the bottom half blue, except where noted.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/data/graphics}
mkdir -p "$out"
halves=(-size 32x16 xc:red -size 32x16 xc:blue -append)
convert "${halves[@]}" -quality 90 "$out/halves.jpg"
convert "${halves[@]}" -quality 85 -interlace Plane "$out/halves-progressive.jpg"
# A grey ramp from black (top) to white (bottom), 8x32, stored with one channel.
convert -size 8x32 gradient:black-white -colorspace Gray -quality 95 "$out/ramp-gray.jpg"
convert "${halves[@]}" -colorspace CMYK -quality 95 "$out/halves-cmyk.jpg"
convert "${halves[@]}" -type Palette BMP3:"$out/halves-pal8.bmp"
convert "${halves[@]}" -fill lime -draw "point 0,0" -type Palette BMP3:"$out/halves-pal4.bmp"
convert "${halves[@]}" -type TrueColor BMP3:"$out/halves-24.bmp"
# 32 bits with bit-field masks and alpha (a version-5 header).
convert "${halves[@]}" -alpha set -define bmp:format=bmp4 BMP:"$out/halves-32.bmp"
convert "${halves[@]}" "$out/halves.png"
convert "${halves[@]}" "$out/halves.gif"
# 16x16 icon: transparent with a green 8x8 square in the middle.
convert -size 16x16 xc:none -fill lime -draw "rectangle 4,4 11,11" "$out/square.ico"
# Two frames, red then blue: a picture shows the first.
convert -delay 10 -size 32x32 xc:red xc:blue -loop 0 "$out/two-frames.gif"
