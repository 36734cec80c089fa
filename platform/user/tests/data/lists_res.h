/* Ids of the lists test resources, from 2000. */
