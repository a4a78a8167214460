#!/bin/sh
# Makes the TGA fixtures with ImageMagick 6 (/usr/bin/convert from the Debian package
# imagemagick), an encoder independent of the reader under test. The picture is 3 x 2:
#   top row:    (255,0,0,255) (0,255,0,128) (0,0,255,0)
#   bottom row: (10,20,30,40) (200,150,100,255) (255,255,255,255)
# ImageMagick 6 stores the row drawn at y = 0 first, with the descriptor's origin bit clear,
# so the files' first stored row is red, half-transparent green, transparent blue.
set -e
C=${CONVERT:-/usr/bin/convert}
src() {
    $C -size 3x2 xc:none -alpha set \
        -fill 'rgba(255,0,0,1)' -draw 'color 0,0 point' \
        -fill 'rgba(0,255,0,0.50196)' -draw 'color 1,0 point' \
        -fill 'rgba(0,0,255,0)' -draw 'color 2,0 replace' \
        -fill 'rgba(10,20,30,0.15686)' -draw 'color 0,1 point' \
        -fill 'rgba(200,150,100,1)' -draw 'color 1,1 point' \
        -fill 'rgba(255,255,255,1)' -draw 'color 2,1 point' "$@"
}
src -compress None -type TrueColorAlpha +set comment TGA:rgba32.tga
src -compress None -set comment "made for the ID field" -type TrueColorAlpha TGA:rgba32_id.tga
src -alpha off -compress None -type TrueColor +set comment TGA:rgb24.tga
src -alpha off -colorspace Gray -compress None -type Grayscale +set comment TGA:grey8.tga
src -compress RLE -type TrueColorAlpha +set comment TGA:rle32.tga
src -alpha off -compress None -type Palette +set comment TGA:palette.tga
