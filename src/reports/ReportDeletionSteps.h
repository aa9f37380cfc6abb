#pragma once

// Registers what report templates add to the deletion of other objects (data/model/
// DeletionSteps): a deleted view takes the report sections that print through it, and a deleted
// data menu the sub-record sections that print it, each with their items; a deleted catalog
// takes the report templates that print its records.
void RegisterReportDeletionSteps();
