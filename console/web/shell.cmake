# The page's shell as shipped: page.html without its comment lines and indentation, which the
# reader of the source needs and the browser does not. Only whole lines of comment go, and the
# shell has no text whose leading blanks matter (the transcript starts empty).
#   cmake -DSOURCE=page.html -DTARGET=out.html -P shell.cmake
file(READ "${SOURCE}" shell)
string(REGEX REPLACE "<!--[^>]*-->\n" "" shell "${shell}")
string(REGEX REPLACE "\n[ ]*/\\*[^\n]*\\*/\n" "\n" shell "${shell}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" shell "${shell}")
string(REGEX REPLACE "\n[ ]+" "\n" shell "${shell}")
file(WRITE "${TARGET}" "${shell}")
