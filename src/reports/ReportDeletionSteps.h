#pragma once

// Registers what report templates add to the deletion of other objects (data/model/
// DeletionSteps): a deleted view takes the report sections that print through it, with their
// items, and a deleted catalog the report templates that print its records.
void RegisterReportDeletionSteps();
