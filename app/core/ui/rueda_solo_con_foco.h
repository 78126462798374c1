#pragma once

namespace nuvra {

// La rueda del ratón sobre una lista desplegable, un campo numérico o uno de fecha cambia
// su valor solo mientras ese campo tiene el foco del teclado (un clic o el tabulador se lo
// dan; la rueda no). Sin foco, la rueda sigue hacia la página que lo contiene y la
// desplaza: al recorrer un formulario nadie cambia un valor sin darse cuenta.
//
// Vale para todos los campos de la aplicación, también los que una pantalla crea a mano;
// se instala una vez, al arrancar, sobre la aplicación ya creada.
void instalarRuedaSoloConFoco();

} // namespace nuvra
