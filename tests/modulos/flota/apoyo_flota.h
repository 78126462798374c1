#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace nuvra::pruebas {

// El controlador de flota de una prueba, ya arrancado: sin códigos de flota su arranque solo
// relee las capacidades y lee una hoja vacía. La prueba pone después el estado que lee; las
// peticiones del arranque se olvidan.
inline FlotaController& ponerControladorFlota(BackendFalso& backend) {
    backend.responder("GET", "/capacidades/me", 200, Json{{"rol", "INSTALADOR"}, {"permisos", Json::array()}});
    backend.responder("GET", "/flota/hoja-dia", 200, Json::object());
    auto& c = Registro::instancia().poner(std::make_unique<FlotaController>());
    hastaQue([&] { return c.hojaDia.value().has_value(); });
    backend.olvidarPeticiones();
    return c;
}

// Una pestaña sobre la ventana de la prueba, mostrada y del tamaño de la ventana.
template <class Tab> Tab* mostrarPestanaFlota(FlotaController& c, QWidget* ventana) {
    auto* tab = new Tab(c, ventana);
    tab->resize(ventana->size());
    tab->show();
    QCoreApplication::processEvents();
    return tab;
}

// El campo de texto cuyo editor se llama `nombre`, dentro de `raiz`.
inline AppTextfieldRedondeado* campoFlotaEn(QWidget* raiz, const QString& nombre) {
    for (auto* f : raiz->findChildren<AppTextfieldRedondeado*>())
        if (f->editor() && f->editor()->objectName() == nombre) return f;
    return nullptr;
}

// Todos los campos de `raiz` cuyo editor se llama `nombre`, en orden.
inline QList<AppTextfieldRedondeado*> camposFlotaEn(QWidget* raiz, const QString& nombre) {
    QList<AppTextfieldRedondeado*> r;
    for (auto* f : raiz->findChildren<AppTextfieldRedondeado*>())
        if (f->editor() && f->editor()->objectName() == nombre) r << f;
    return r;
}

// Borra el campo y teclea `texto` como lo haría el usuario.
inline void teclearCampoFlota(AppTextfieldRedondeado* campo, const QString& texto) {
    campo->lineaEdicion()->selectAll();
    campo->lineaEdicion()->del();
    QTest::keyClicks(campo->lineaEdicion(), texto);
}

} // namespace nuvra::pruebas
