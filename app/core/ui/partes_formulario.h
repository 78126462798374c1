#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QLabel;
class QStackedWidget;
class QWidget;

namespace nuvra {

// El título de un campo de formulario: letra de etiqueta grande, en renglones si no cabe.
QLabel* etiquetaCampoFormulario(const QString& texto);

// La pila de un formulario que puede cargar un registro: en la página 0 la rueda de carga
// (con el nombre `nombreCargando`) y en la 1 el formulario que arma `construirFormulario`,
// dentro de un área sin marco que se desplaza solo a lo alto (con el nombre `nombreDesplaza`).
QStackedWidget* pilaCargandoYFormulario(const QString& nombreCargando, const QString& nombreDesplaza,
                                        const std::function<QWidget*()>& construirFormulario);

// Un título pequeño y, debajo, su valor en letra grande (la etiqueta "valor"), en una columna
// que se agrega a `fila` y toma el espacio que sobra.
struct TituloYValor {
    QLabel* titulo = nullptr;
    QLabel* valor = nullptr;
};
TituloYValor agregarTituloYValor(QBoxLayout* fila, const QString& titulo);

} // namespace nuvra
