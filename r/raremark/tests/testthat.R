library(testthat)
library(raremark)

test_check("raremark")
