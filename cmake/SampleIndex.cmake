# cmake -DDIR=... -P SampleIndex.cmake: DIR/index.txt, the names of DIR's tiles, one a line,
# which the page reads to fetch them.
file(GLOB tiles RELATIVE ${DIR} ${DIR}/*.30S)
list(SORT tiles)
list(JOIN tiles "\n" text)
file(WRITE ${DIR}/index.txt "${text}\n")
