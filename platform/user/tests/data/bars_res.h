/* Ids of the bars test resources, from 2400. */
