#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Un nombre de persona separado de su título («Ing.», «Lic.»…).
struct NombreConTitulo {
    QString nombre;
    QString titulo;
};

// Títulos de persona y su unión con el nombre.
class NomenclaturaNombre {
public:
    NomenclaturaNombre() = delete;

    // En este orden; la primera opción, vacía, es "sin título". Es también la lista de
    // opciones de los desplegables de título.
    static const QStringList& titulos();

    // «Ing. Juan Pérez»; el nombre solo cuando no hay título; vacío cuando no hay nombre.
    static QString componer(const QString& nombre, const QString& titulo);

    // Quita del principio el título que haya, sin importar mayúsculas («ING. JUAN» da
    // «JUAN» con "Ing."), y lo devuelve como lo escribe la lista.
    static NombreConTitulo separar(const QString& texto);
};

} // namespace nuvra
