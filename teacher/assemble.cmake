# The class report as shipped: class-report.html without the comment lines and indentation the
# source keeps for its readers, with its script (its modules bundled into one, and minified)
# and the parser as its package has it (its licence comment kept).
#   cmake -DSOURCE=class-report.html -DPARSER=papaparse.min.js -DSCRIPT=class-report.js
#     -DTARGET=out.html -P assemble.cmake
file(READ "${SOURCE}" page)
string(REGEX REPLACE "<!--[^>]*-->\n" "" page "${page}")
string(REGEX REPLACE "\n[ ]*/\\*[^\n]*\\*/\n" "\n" page "${page}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
file(READ "${SCRIPT}" script)
string(STRIP "${script}" script)
file(READ "${PARSER}" parser)
string(REPLACE "@RTG_CLASS_REPORT_SCRIPT@" "'use strict';${script}" page "${page}")
string(REPLACE "@RTG_PAPAPARSE@" "${parser}" page "${page}")
file(WRITE "${TARGET}" "${page}")
