#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Donde el contexto de empresa guarda entre ejecuciones el id de la empresa activa; la
// subida de fondo lo lee de ahí sin el contexto registrado.
inline const QString claveIdEmpresaActivaGuardada = QStringLiteral("app.empresa.id_activa");

// Los almacenes del núcleo que siguen a la empresa activa: al cambiarla, el contexto de
// empresa corre el paso de cada uno en su lugar del orden.
enum class PasoEmpresaNucleo { tareasPendientes, offlineCachePull };

// Lo que el núcleo lee del contexto de empresa, que vive entre los servicios: el id de la
// empresa activa y dónde poner los pasos de sus almacenes. El contexto de empresa llena
// estos ganchos al registrarse y cada uno busca al registrado; un gancho vacío equivale a
// que el contexto no esté registrado: no hay empresa activa y los pasos no se ponen.
struct EmpresaActiva {
    using Paso = std::function<QCoro::Task<>(qint64 idEmpresa)>;

    // El id de la empresa activa; 0 sin contexto registrado.
    std::function<qint64()> idActiva;
    std::function<void(PasoEmpresaNucleo paso, Paso funcion)> ponerPaso;
    std::function<void(PasoEmpresaNucleo paso)> quitarPaso;

    static EmpresaActiva& ganchos() {
        static EmpresaActiva g;
        return g;
    }

    // Atajos que respetan el gancho vacío.
    static qint64 id() {
        const auto& f = ganchos().idActiva;
        return f ? f() : 0;
    }
    static void poner(PasoEmpresaNucleo paso, Paso funcion) {
        if (const auto& f = ganchos().ponerPaso) f(paso, std::move(funcion));
    }
    static void quitar(PasoEmpresaNucleo paso) {
        if (const auto& f = ganchos().quitarPaso) f(paso);
    }
};

} // namespace nuvra
