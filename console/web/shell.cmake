# The page's shell as shipped: page.html without its comment lines and indentation, which the
# reader of the source needs and the browser does not. Only whole lines of comment go, and the
# shell has no text whose leading blanks matter (the transcript starts empty).
# The course platform's bridge (lms.js) and the page's host (host.js) go in where the page marks
# their places.
#   cmake -DSOURCE=page.html -DLMS_BRIDGE=lms.js -DPAGE_HOST=host.js -DTARGET=out.html -P shell.cmake
file(READ "${SOURCE}" shell)
file(READ "${LMS_BRIDGE}" bridge)
file(READ "${PAGE_HOST}" host)
string(REPLACE "@RTG_LMS_BRIDGE@" "${bridge}" shell "${shell}")
string(REPLACE "@RTG_PAGE_HOST@" "${host}" shell "${shell}")
string(REGEX REPLACE "<!--[^>]*-->\n" "" shell "${shell}")
string(REGEX REPLACE "\n[ ]*/\\*[^\n]*\\*/\n" "\n" shell "${shell}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" shell "${shell}")
string(REGEX REPLACE "\n[ ]+" "\n" shell "${shell}")
file(WRITE "${TARGET}" "${shell}")
