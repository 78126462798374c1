#pragma once

#include "marco/trabajo_comprometido.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La sesión de quien trabaja en el programa: su usuario, su id y lo que comprometió. Es el
// dueño de lo comprometido: la escritura empieza desde ella (comprometer), lleva su usuario y
// la empresa activa al comprometerse, y vive mientras la escritura viva, aunque el usuario ya
// haya salido y otro haya entrado.
//
// Hay una actual a la vez: la abre el inicio de sesión (o la sesión guardada al arrancar) y la
// cierra la salida. Sin ninguna abierta, actual() da una sin id propio con el usuario que
// digan las consultas (el guardado en el equipo, si lo hay).
//
// Los avisos del desenlace de lo comprometido son de su usuario: se muestran mientras él tiene
// la sesión, y si otro la tiene, esperan a que él vuelva a entrar (en este proceso).
class SesionUsuario : public std::enable_shared_from_this<SesionUsuario> {
public:
    using Consulta = std::function<qint64()>;

    static std::shared_ptr<SesionUsuario> actual();
    // Empieza la sesión de ese usuario y le muestra los avisos que esperaban por él.
    static std::shared_ptr<SesionUsuario> abrir(qint64 idUsuario);
    // Termina la actual; lo que ella comprometió sigue con su identidad.
    static void cerrar();
    // De dónde sale la empresa activa (y el usuario sin sesión abierta). Las pone ContextoOffline.
    static void ponerConsultaEmpresa(Consulta consulta);
    static void ponerConsultaUsuario(Consulta consulta);

    qint64 idUsuario() const { return idUsuario_; }
    const QString& id() const { return id_; }
    // El usuario, la empresa activa de este momento y el id de la sesión.
    IdentidadSesion identidad() const;

    // Arranca lo comprometido: `fabrica` se llama ya, fuera del alcance de quien llama y con la
    // identidad de esta sesión; lo devuelto es solo para la vista de quien espera (ver
    // TrabajoComprometido).
    template <class T>
    QCoro::Task<T> comprometer(QString nombre, std::function<QCoro::Task<T>()> fabrica,
                               TrabajoComprometido::SinPantalla<T> sinPantalla = {}) {
        return TrabajoComprometido::correr<T>(std::move(nombre), identidad(), std::move(fabrica),
                                              std::move(sinPantalla));
    }

    // Arranca `fabrica` como un paso más de lo que `quien` comprometió (el que sigue a una espera
    // de su trabajo): lo que anote, copie o encole al empezar es de él, como lo del primer paso.
    template <class F> static auto enNombreDe(const IdentidadSesion& quien, F&& fabrica) {
        const TrabajoComprometido::FueraDeAlcance fuera(quien);
        return std::forward<F>(fabrica)();
    }

    // ¿Sigue en la sesión quien comprometió con esa identidad (o no se sabe quién fue)? Lo que su
    // trabajo mande después de esperar no sale con la sesión de otro usuario.
    static bool esDe(const IdentidadSesion& quien);

    // Muestra el aviso a ese usuario: ya si es quien tiene la sesión (o si no se sabe de quién
    // es), si no, cuando vuelva a entrar.
    static void avisarA(qint64 idUsuario, std::function<void()> aviso);
    // Los que esperan a su usuario (para las pruebas).
    static int avisosEnEspera(qint64 idUsuario);
    // Sin sesión ni avisos en espera (cada prueba empieza así).
    static void reiniciar();

    SesionUsuario(qint64 idUsuario, QString id);

private:
    qint64 idUsuario_;
    QString id_;
};

} // namespace nuvra
