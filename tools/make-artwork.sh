#!/usr/bin/env bash
# Draws the program's artwork into resources/:
#   background-*.bmp  the main window background, a 1024 x 768 picture kept as
#                   four pieces that the program puts together at any size: a
#                   lined blue field framed by dark brushed-metal borders on the
#                   left, right and bottom, with an emblem and lettering in the
#                   upper part of the bottom border at its centre (the bottom
#                   border carries the name, the progress bar and the flat
#                   buttons; the field takes the title, the question text, the
#                   clock and the push buttons). The pieces:
#                     background-left.bmp, background-right.bmp  the side
#                       borders with the shaded edge of the field beside them,
#                       the picture's whole height;
#                     background-bottom.bmp  the bottom border with the emblem,
#                       the field's shaded lower edge and its rounded corners,
#                       the picture's whole width;
#                     background-field.bmp  the field between them reduced to
#                       64 columns (it changes slowly from left to right) at the
#                       picture's whole height, so its lines stay sharp;
#                   every piece is an uncompressed 32-bit top-down bitmap whose
#                   pixels start 64 bytes in, laid out as the toolkit keeps an
#                   opaque image in memory, so the program draws them where
#                   they lie in its file, with nothing to decode; lossless, so
#                   where they overlap they agree;
#   background@2x-*.bmp  the same at 2048 x 1536, for screens with two device
#                   pixels to a pixel (drawn at that size, not enlarged);
#   icons/N.png     the application icon rendered from icon.svg (drawn by
#                   hand, an open book on a stack of books) at N = 16, 22, 24,
#                   32, 48, 64, 128 and 256 pixels, for the desktop's icon theme;
#   icon.bmp        the 32-pixel one again as a bitmap with its opacity, the
#                   window icon the program carries (drawn where it lies in
#                   the program file, with no image decoder);
#   icon.ico        the Windows icon with all eight sizes.
# The background is drawn from this script alone (no input files), noise is
# seeded and single-threaded and metadata is stripped, so every run gives the
# same files. Needs ImageMagick 6 ("convert") and rsvg-convert (librsvg2-bin),
# installed from Debian if missing; RSVG_CONVERT names another rsvg-convert.
# Usage: tools/make-artwork.sh   (no arguments; ARTWORK=background leaves the
#        icon files alone)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT="$ROOT/resources"

# Use Debian's ImageMagick itself, never some other "convert" on the PATH.
IM=/usr/bin/convert
if [ ! -x "$IM" ]; then
    SUDO=
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y imagemagick
fi
[ -x "$IM" ] || { echo "make-artwork: ImageMagick convert not found" >&2; exit 1; }

# One thread keeps the seeded noise the same from run to run.
export MAGICK_THREAD_LIMIT=1
im() { "$IM" -limit thread 1 "$@"; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# ---------------------------------------------------------------- background
# le32 N, le16 N: N as the bytes of a little-endian 32- or 16-bit integer.
byte() { printf "\\$(printf %03o $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# bitmap IMAGE OUT [ALPHA]: IMAGE as an uncompressed 32-bit top-down bitmap
# (BI_RGB), its pixels blue, green, red and 255 from byte 64 on, 4-byte
# aligned; with ALPHA "on", the fourth byte is the pixel's opacity instead.
bitmap() {
  local w h offset=64
  w=$(im "$1" -format '%w' info:)
  h=$(im "$1" -format '%h' info:)
  {
    printf BM; le32 $((offset + w * h * 4)); le32 0; le32 $offset
    le32 40; le32 "$w"; le32 $((-h)); le16 1; le16 32; le32 0; le32 $((w * h * 4))
    le32 2835; le32 2835; le32 0; le32 0 # 72 dots an inch; no palette
    head -c $((offset - 54)) /dev/zero
    im "$1" -colorspace sRGB -alpha "${3:-off}" -depth 8 BGRA:-
  } >"$2"
}

# draw_background S PREFIX: the pieces of the picture at S times the density
# (1: 1024 x 768, 2: 2048 x 1536 for screens with two device pixels to a
# pixel), as PREFIX-left.png and so on. Every length below is in pixels of the
# 1024 x 768 picture and multiplied by S.
draw_background() {
local S=$1 PREFIX=$2
# The centre of a line S pixels wide whose first pixel is $1 (S is 1 or 2).
at() { if [ "$S" -eq 1 ]; then echo "$1"; else echo "$1.5"; fi; }
local W=$((1024 * S)) H=$((768 * S))
local SIDE=$((14 * S))          # width of the left and right borders
local PANEL=$((712 * S)) # top of the bottom border. The picture is stretched to the
                 # screen while the controls along the bottom keep their
                 # distance to its bottom edge: the push buttons (158 to 183
                 # pixels up) must stay on the field on screens 600 to 2160
                 # pixels high, the name, progress bar and flat buttons (14 to
                 # 56 pixels up) sit on the metal
local RADIUS=$((14 * S)) # rounded lower corners of the field
local BADGE_Y=$((724 * S)) # centre line of the emblem and lettering, in the upper part
                 # of the bottom border, above the progress bar

# Blue field: dark at the top behind the white title, light in the middle for
# the black question text, a little deeper again towards the bottom border.
im -size 1x60  gradient:'#163a7e-#2d62b3' \
   -size 1x80  gradient:'#2d62b3-#8cb5e8' \
   -size 1x190 gradient:'#8cb5e8-#b2d0f4' \
   -size 1x230 gradient:'#b2d0f4-#9bbfed' \
   -size 1x80  gradient:'#9bbfed-#6f9ad8' \
   -size 1x128 gradient:'#6f9ad8-#5a86c8' \
   -append -scale "${W}x${H}!" "$TMP/field0.png"

# Soft darkening away from the centre, and the fine display lines (every third
# row a little darker).
im -size $((W * 3 / 2))x$((H * 3 / 2)) radial-gradient:'white-#b4c2d8' \
   -gravity Center -crop "${W}x${H}+0+0" +repage "$TMP/vignette.png"
local dark="point 0,2"
[ "$S" -eq 1 ] || dark="point 0,4 point 0,5"
im -size 1x$((3 * S)) xc:white -fill 'gray(86%)' -draw "$dark" "$TMP/line.png"
im -size "${W}x${H}" tile:"$TMP/line.png" "$TMP/lines.png"
im "$TMP/field0.png" "$TMP/vignette.png" -compose Multiply -composite \
   "$TMP/lines.png" -compose Multiply -composite "$TMP/field1.png"

# Shape of the field: the whole width between the side borders, open at the
# top, rounded at the lower corners.
im -size "${W}x${H}" xc:black -fill white \
   -draw "roundrectangle $SIDE,-40 $((W - SIDE - 1)),$((PANEL - 1)) $RADIUS,$RADIUS" \
   "$TMP/mask.png"

# The field lies below the metal: shade it along its edges.
im "$TMP/mask.png" -negate -blur 0x$((7 * S)) -evaluate multiply 0.55 "$TMP/shade.png"
im "$TMP/field1.png" \
   \( -size "${W}x${H}" xc:'#0a1a3a' "$TMP/shade.png" -alpha off \
      -compose CopyOpacity -composite \) \
   -compose Over -composite "$TMP/field.png"

# Brushed metal: seeded noise smeared along the grain.
im -size "${W}x${H}" xc:gray50 -seed 4711 -attenuate 0.9 +noise Gaussian \
   -colorspace Gray -motion-blur 0x$((18 * S))+0 -level 35%,65% "$TMP/grain-h.png"
im -size "${H}x${W}" xc:gray50 -seed 1147 -attenuate 0.9 +noise Gaussian \
   -colorspace Gray -motion-blur 0x$((18 * S))+0 -level 35%,65% -rotate 90 \
   "$TMP/grain-v.png"

# Side borders: dark metal with a rounded bevel across their width, kept dark
# so that the white captions of the flat buttons read on it too.
im -size 1x3 gradient:'#1a1b1e-#3c3f44' \
   -size 1x3 gradient:'#3c3f44-#666a71' \
   -size 1x5 gradient:'#666a71-#373a3f' \
   -size 1x3 gradient:'#373a3f-#1f2124' \
   -append -rotate -90 -scale "${SIDE}x${H}!" "$TMP/side-l.png"
im "$TMP/side-l.png" -flop "$TMP/side-r.png"
im -size "${W}x${H}" xc:'#303236' \
   "$TMP/side-l.png" -geometry +0+0 -compose Over -composite \
   "$TMP/side-r.png" -geometry +$((W - SIDE))+0 -compose Over -composite \
   "$TMP/grain-v.png" -compose SoftLight -composite "$TMP/sides.png"

# Bottom border: dark metal, lit at its upper lip, darkening downwards; it
# joins the side borders in mitres running from the field's corners to the
# picture's.
local BH=$((H - PANEL))
im -size 1x$((3 * S))  gradient:'#7a7f86-#54585e' \
   -size 1x$((12 * S)) gradient:'#54585e-#43464c' \
   -size 1x$((BH - 20 * S)) gradient:'#43464c-#36393e' \
   -size 1x$((5 * S))  gradient:'#36393e-#1c1d20' \
   -append -scale "${W}x${BH}!" \
   "$TMP/grain-h.png" -gravity South -crop "${W}x${BH}+0+0" +repage \
   -gravity NorthWest -compose SoftLight -composite "$TMP/panel.png"
im -size "${W}x${H}" xc:black -fill white \
   -draw "polygon 0,$H $SIDE,$PANEL $((W - SIDE)),$PANEL $W,$H" \
   "$TMP/panel-mask.png"
im -size "${W}x${H}" xc:none "$TMP/panel.png" -geometry +0+$PANEL \
   -compose Over -composite "$TMP/panel-full.png"
im "$TMP/sides.png" \
   \( "$TMP/panel-full.png" "$TMP/panel-mask.png" -alpha off \
      -compose CopyOpacity -composite \) \
   -compose Over -composite "$TMP/metal.png"

# Field into the metal, with a dark groove and a bright lip round its edge,
# each one pixel of the 1024 x 768 picture wide.
im "$TMP/metal.png" \
   \( "$TMP/field.png" "$TMP/mask.png" -alpha off \
      -compose CopyOpacity -composite \) \
   -compose Over -composite \
   -fill none -strokewidth $S \
   -stroke '#8e939a' \
   -draw "roundrectangle $(at $((SIDE - 2 * S))),-40 $(at $((W - SIDE + S))),$(at $((PANEL + S))) $((RADIUS + 2 * S)),$((RADIUS + 2 * S))" \
   -stroke '#0c0d10' \
   -draw "roundrectangle $(at $((SIDE - S))),-40 $(at $((W - SIDE))),$(at $PANEL) $((RADIUS + S)),$((RADIUS + S))" \
   "$TMP/base.png"

# Emblem: a small globe in a steel ring, drawn seven times larger and reduced
# (the ring and the meridians thick enough to survive the reduction).
im -size 128x128 radial-gradient:'#6fa4ea-#143472' \
   -fill none -stroke '#b4cdf0' -strokewidth 5 \
   -draw 'ellipse 64,64 17,41 0,360' \
   -draw 'line 64,18 64,110' -draw 'line 18,64 110,64' \
   -draw 'line 18,41 110,41' -draw 'line 18,87 110,87' \
   \( -size 128x128 xc:black -fill white -draw 'circle 64,64 64,23' \) \
   -alpha off -compose CopyOpacity -composite "$TMP/globe.png"
im -size 128x128 radial-gradient:'#f0f2f6-#5d626a' \
   \( -size 128x128 xc:black -fill white -draw 'circle 64,64 64,5' \) \
   -alpha off -compose CopyOpacity -composite "$TMP/ring.png"
im -size 128x128 xc:none \
   -fill '#0d0e10' -draw 'circle 66,67 66,6' \
   "$TMP/ring.png" -compose Over -composite \
   -fill '#24272c' -draw 'circle 64,64 64,20' \
   "$TMP/globe.png" -compose Over -composite \
   \( -size 128x128 xc:none -fill 'rgba(255,255,255,0.35)' \
      -draw 'ellipse 56,46 26,14 0,360' \) -compose Over -composite \
   -resize $((18 * S))x$((18 * S)) "$TMP/emblem.png"

# Lettering, stamped into the metal: dark below, light face; trimmed to the
# capitals (the text has no descenders) so that it centres on the emblem.
local TEXT='ENGLISH TEST'
im -background none -font DejaVu-Sans-Bold -pointsize $((15 * S)) -kerning $((3 * S)) \
   -fill '#0b0c0e' label:"$TEXT" -repage +$S+$S \
   \( -fill '#d4d8de' label:"$TEXT" -repage +0+0 \) \
   -layers merge +repage -trim +repage "$TMP/text.png"
im "$TMP/emblem.png" -background none -gravity Center \
   \( -size $((8 * S))x1 xc:none \) "$TMP/text.png" +append "$TMP/badge.png"

# The badge's centre on (W / 2, BADGE_Y).
local BADGE_W BADGE_H
BADGE_W=$(im "$TMP/badge.png" -format '%w' info:)
BADGE_H=$(im "$TMP/badge.png" -format '%h' info:)
im "$TMP/base.png" "$TMP/badge.png" -gravity NorthWest \
   -geometry +$(((W - BADGE_W) / 2))+$((BADGE_Y - BADGE_H / 2)) \
   -compose Over -composite "$TMP/whole.png"

# The pieces. Outside them the picture is the lined field and nothing else: the
# shade along the field's edges fades out within 30 pixels of the metal (less
# than a third of a level of difference beyond), and the field is cut to 64
# columns, each the mean of 16 (the vignette moves less than half a level
# between what a column holds and what is drawn from two of them).
local EDGE=$((32 * S))            # width of the side pieces
local BOTTOM=$((74 * S))          # height of the bottom piece: from 694 down
piece() { im "$TMP/whole.png" -crop "$1" +repage "$TMP/piece.png"; bitmap "$TMP/piece.png" "$2"; }
piece "${EDGE}x${H}+0+0" "$PREFIX-left.bmp"
piece "${EDGE}x${H}+$((W - EDGE))+0" "$PREFIX-right.bmp"
piece "${W}x${BOTTOM}+0+$((H - BOTTOM))" "$PREFIX-bottom.bmp"
im "$TMP/field1.png" -filter Box -resize "64x${H}!" "$TMP/piece.png"
bitmap "$TMP/piece.png" "$PREFIX-field.bmp"
}

draw_background 1 "$OUT/background"
draw_background 2 "$OUT/background@2x"

# ---------------------------------------------------------------------- icon
# The icon is drawn by hand as resources/icon.svg; its straight edges lie on a
# 16-unit grid of its 256-unit square, so the small sizes stay sharp.
# ARTWORK=background stops here, for a machine without rsvg-convert.
[ "${ARTWORK:-}" = background ] && exit 0
RSVG=${RSVG_CONVERT:-/usr/bin/rsvg-convert}
if [ ! -x "$RSVG" ]; then
    SUDO=
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y librsvg2-bin
fi
[ -x "$RSVG" ] || { echo "make-artwork: rsvg-convert not found" >&2; exit 1; }

SIZES="16 22 24 32 48 64 128 256"
mkdir -p "$OUT/icons"
ICO_PARTS=()
for size in $SIZES; do
    "$RSVG" --width "$size" --height "$size" "$OUT/icon.svg" -o "$TMP/icon-$size.png"
    im "$TMP/icon-$size.png" -strip -define png:exclude-chunks=date,time \
       PNG32:"$OUT/icons/$size.png"
    ICO_PARTS+=("$OUT/icons/$size.png")
done
bitmap "$OUT/icons/32.png" "$OUT/icon.bmp" on
# ICO: 32-bit images with alpha; the 256-pixel one PNG-compressed, as
# Windows expects for that size.
im "${ICO_PARTS[@]}" -compress Zip ICO:"$OUT/icon.ico"
