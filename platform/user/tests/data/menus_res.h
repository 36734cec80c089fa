/* Ids of the menus test resources, from 2600. */
