#pragma once

#include "core/tareas_pendientes/shell_nav_segura.h"

#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cómo llega cualquier módulo al shell de ventas: mostrar una pestaña, abrir el editor con
// argumentos y volver a la lista de ventas tras guardar. Con el shell registrado cambia de
// pestaña; sin él navega por ruta.
class VentasShellNavigation {
public:
    VentasShellNavigation() = delete;

    // ¿Está registrado el controlador del shell (con su enlace puesto)?
    static bool shellActivo();
    // "", "/" o "/menu-principal-ventas", cortada en el primer "?" y recortada.
    static bool esRutaShell(const QString& ruta);
    // "venta", "productos", "crear"; vacío para Inicio.
    static QString slugTab(VentasShellTab tab);

    static void irATab(VentasShellTab tab);
    static void abrirShell(VentasShellTab tab);
    static void volverAlShellSiHayRutasEncima();
    static QCoro::Task<> irACrearVentaConArgumentos(QVariantMap argumentos);
    static void irAHistorialTrasDocumento();
};

} // namespace nuvra
