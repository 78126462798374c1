#pragma once

#include "marco/controlador.h"
#include "marco/json/json.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los inicios de sesión abiertos de los usuarios de la cuenta en sus equipos (cada token que el
// servidor aún acepta): cuáles tienen actividad ahora, y cerrar uno o todos los inactivos. Cada
// renglón es el objeto que manda el servidor, tal cual.
class SesionesDispositivosController : public Controlador {
    Q_OBJECT
public:
    void onInit() override;

    QProperty<QList<Json>> sesiones;
    QProperty<bool> cargando{false};

    // Si falla, la lista se queda como estaba. Si hay dos cargas encimadas, solo la última
    // escribe la lista, su aviso y el indicador.
    QCoro::Task<> cargarSesiones();
    // Pregunta antes; al cerrar quita los renglones de esa sesión sin volver a pedir la lista.
    QCoro::Task<> cerrarSesionRemota(Json sesion);
    // Pregunta antes; cierra en el servidor las que no están en línea y vuelve a leer la lista.
    QCoro::Task<> cerrarSesionesInactivas();

    // "d/M/yyyy h:mm a. m." en hora local, o "Inicio desconocido".
    static QString formatoInicio(const Json& sesion);
    // En línea o no, y cuánto hace de la última actividad.
    static QString formatoActividad(const Json& sesion);

    // Lo que pinta la tarjeta de un renglón.
    static QString idSesion(const Json& sesion);
    static bool enLinea(const Json& sesion);
    static QString nombre(const Json& sesion);
    static QString titulo(const Json& sesion);
    static QString subtitulo(const Json& sesion);
    // "N online · M inactivas", o "No hay sesiones abiertas.".
    static QString resumen(const QList<Json>& sesiones);

private:
    quint64 cargaActual_ = 0;
};

} // namespace nuvra
