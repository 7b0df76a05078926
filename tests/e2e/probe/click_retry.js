// The user presses "Provo tani".
document.getElementById("retry").click();
