/* Ids of the file_dialogs test resources, from 3000. */
