/* Ids of the sheets test resources, from 2800. */
