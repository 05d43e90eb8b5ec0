// Keeps the run-time target non-empty until its sources land.
namespace rig { int placeholder = 0; }
