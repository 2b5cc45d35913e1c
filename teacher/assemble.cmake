# The class report as shipped: overview.html with its script, without the comment lines and
# indentation the source keeps for its readers, and the parser as its package has it (its
# licence comment kept).
#   cmake -DSOURCE=overview.html -DPARSER=papaparse.min.js -DREADER=read.js -DSCRIPT=overview.js
#     -DTARGET=out.html -P assemble.cmake
file(READ "${SOURCE}" page)
file(READ "${READER}" reader)
file(READ "${SCRIPT}" script)
file(READ "${PARSER}" parser)
string(REPLACE "@RTG_READ_SCRIPT@" "${reader}" page "${page}")
string(REPLACE "@RTG_OVERVIEW_SCRIPT@" "${script}" page "${page}")
string(REGEX REPLACE "<!--[^>]*-->\n" "" page "${page}")
string(REGEX REPLACE "\n[ ]*/\\*[^\n]*\\*/\n" "\n" page "${page}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
string(REPLACE "@RTG_PAPAPARSE@" "${parser}" page "${page}")
file(WRITE "${TARGET}" "${page}")
