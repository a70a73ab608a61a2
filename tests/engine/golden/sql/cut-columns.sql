    "user_id" integer NOT NULL,
    "name" varchar(128) DEFAULT '' NOT NULL,
    "changed" timestamp with time zone DEFAULT now() NOT NULL
);

CREATE INDEX "ix_users_name" ON "users" ("name");
