// The system reports that the network is back.
window.dispatchEvent(new Event("online"));
