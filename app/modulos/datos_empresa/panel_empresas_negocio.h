#pragma once

#include "models/empresa.h"

#include <QFrame>
#include <QList>
#include <QProperty>
#include <QString>
#include <functional>

namespace nuvra {

// Hasta dos letras para el avatar de una empresa: la primera de la primera palabra y la de
// la última; "E" sin palabras.
QString inicialesNombreEmpresa(const QString& nombre);

// Las empresas del negocio sobre el formulario: cuál se está editando, elegir otra y, para
// un administrador, dar de alta una por su nombre.
class PanelEmpresasNegocio : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        QList<Empresa> empresas;
        qint64 idMostrada = 0;
        bool puedeCrear = false;
        // El nombre de la empresa nueva y si el controlador está ocupado (deshabilita "Crear").
        QProperty<QString>* nombreNueva = nullptr;
        QProperty<bool>* ocupado = nullptr;
        std::function<void(const Empresa&)> elegir;
        std::function<void()> crear;
    };

    explicit PanelEmpresasNegocio(Datos datos, QWidget* parent = nullptr);

    // ¿Está elegida la tarjeta de esa empresa? (sin id cuenta como 0)
    static bool seleccionada(const Empresa& empresa, qint64 idMostrada);
};

} // namespace nuvra
