#pragma once

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un botón del pie del diálogo de texto: su nombre fijo (lo que devuelve el diálogo), su
// texto y si va relleno.
struct BotonDialogoTextoConfiguracion {
    QString nombre;
    QString texto;
    bool destacado = false;
};

struct DialogoTextoConfiguracion {
    // El nombre fijo del diálogo, para quien lo busque desde fuera.
    QString nombre;
    QString titulo;
    QString texto;
    // Ancho del texto; 0: el que permita la tarjeta.
    int anchoTexto = 0;
    bool monoespaciado = false;
    QList<BotonDialogoTextoConfiguracion> botones;
};

// Un diálogo de tarjeta con su título, un texto de solo lectura que se desplaza y se puede
// seleccionar, y los botones del pie. Termina al cerrarse con el nombre del botón tocado, o
// vacío si se cerró de otra forma (Esc, un toque fuera) o no hay ventana.
QCoro::Task<QString> mostrarDialogoTextoConfiguracion(DialogoTextoConfiguracion d);

} // namespace nuvra
