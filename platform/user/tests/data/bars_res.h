/* Ids of the bars test resources, from 2400. */
#define IDB_BARS_TWO 2400
