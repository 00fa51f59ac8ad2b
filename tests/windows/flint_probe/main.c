/* Exact linear algebra through FLINT's DLL: a 4 x 4 Hilbert system whose
 * solution is known, solved by p-adic lifting (fmpq_mat_solve_dixon), a
 * singular matrix (its rank, and no solution claimed), and a square root
 * through MPFR's DLL, which FLINT loads too. */
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <mpfr.h>

#include <stdio.h>
#include <string.h>

enum { kN = 4 };

int main(void) {
  int failures = 0;
  fmpq_mat_t hilbert, x, b, solved;
  fmpq_mat_init(hilbert, kN, kN);
  fmpq_mat_init(x, kN, 1);
  fmpq_mat_init(b, kN, 1);
  fmpq_mat_init(solved, kN, 1);
  fmpq_mat_hilbert_matrix(hilbert);
  /* x = (1, -1/2, 1/3, 7); b = H x exactly. */
  const slong numerators[kN] = {1, -1, 1, 7};
  const ulong denominators[kN] = {1, 2, 3, 1};
  for (slong i = 0; i < kN; ++i) {
    fmpq_set_si(fmpq_mat_entry(x, i, 0), numerators[i], denominators[i]);
  }
  fmpq_mat_mul(b, hilbert, x);
  if (!fmpq_mat_solve_dixon(solved, hilbert, b) || !fmpq_mat_equal(solved, x)) {
    printf("the Hilbert system's solution is wrong\n");
    ++failures;
  }

  /* Rows 1 and 3 are equal: rank 2, and no unique solution. */
  fmpq_mat_t singular;
  fmpq_mat_init(singular, 3, 3);
  const slong entries[3][3] = {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}};
  for (slong i = 0; i < 3; ++i) {
    for (slong j = 0; j < 3; ++j) fmpq_set_si(fmpq_mat_entry(singular, i, j), entries[i][j], 1);
  }
  fmpq_mat_t reduced, column, none;
  fmpq_mat_init(reduced, 3, 3);
  fmpq_mat_init(column, 3, 1);
  fmpq_mat_init(none, 3, 1);
  const slong rank = fmpq_mat_rref(reduced, singular);
  if (rank != 2) {
    printf("the singular matrix's rank is %ld\n", (long)rank);
    ++failures;
  }
  fmpq_one(fmpq_mat_entry(column, 0, 0));
  if (fmpq_mat_solve_dixon(none, singular, column)) {
    printf("a singular system was solved\n");
    ++failures;
  }

  mpfr_t root;
  mpfr_init2(root, 200);
  mpfr_sqrt_ui(root, 2, MPFR_RNDN);
  char digits[64];
  mpfr_snprintf(digits, sizeof digits, "%.40Rf", root);
  if (strcmp(digits, "1.4142135623730950488016887242096980785697") != 0) {
    printf("sqrt(2) gave %s\n", digits);
    ++failures;
  }

  mpfr_clear(root);
  fmpq_mat_clear(none);
  fmpq_mat_clear(column);
  fmpq_mat_clear(reduced);
  fmpq_mat_clear(singular);
  fmpq_mat_clear(solved);
  fmpq_mat_clear(b);
  fmpq_mat_clear(x);
  fmpq_mat_clear(hilbert);
  printf("%s\n", failures == 0 ? "flint: ok" : "flint: FAILED");
  return failures == 0 ? 0 : 1;
}
