// Human-readable listings of the timetable and of the examiners.
#pragma once

#include "structure.h"

void print_one_week(const creneau* edt, int len_creneau, date start);
void print_all_edt(const creneau* edt, int len_edt, int n_weeks, int len_oneweek);
void print_all_colleurs(const colleur* chads, int n_chads);
