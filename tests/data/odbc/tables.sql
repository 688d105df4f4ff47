CREATE TABLE "odd name" (x TEXT);
INSERT INTO "odd name" VALUES ('in odd');
CREATE VIEW grown AS SELECT email FROM people WHERE id > 1;
CREATE TABLE wide ("a column name of well over twenty-nine characters" TEXT, "Straße" INTEGER);
INSERT INTO wide VALUES ('long', 1);
