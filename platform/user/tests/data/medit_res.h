/* Ids of the medit test resources, from 2200. */
