#pragma once

#include "marco/controlador.h"
#include "modulos/ventas/shell/ventas_shell_tab.h"

#include <QPointer>
#include <QProperty>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Qué pestaña del shell de ventas se ve. Es permanente: el mismo objeto en cada visita a
// "/" hasta que la sesión se cierra. Mientras existe, el shell está activo para la barra
// global y la navegación de los demás módulos.
class VentasShellController : public Controlador {
    Q_OBJECT
public:
    QProperty<int> indiceTab{0};

    VentasShellTab tabActual() const { return VentasShellTabs::desdeIndice(indiceTab.value()); }

    void onInit() override;
    void onClose() override;

    // La pestaña se vuelve la actual y se refrescan sus datos (también si ya lo era).
    void seleccionarTab(VentasShellTab tab);
    // Al llegar a una ruta del shell: la pestaña de la consulta "tab", o se refresca lo que
    // está. La consulta vale una vez por entrada de la pila: al volver a ella con Atrás queda
    // la pestaña en la que el usuario estaba.
    void refrescarAlVolverARuta();
    // Atrás dentro del shell; true si cambió de pestaña.
    bool manejarAtrasSistema();
    // Elige Crear y le pasa el mapa al editor; termina cuando el editor lo procesó.
    QCoro::Task<> irACrearVentaConArgumentos(QVariantMap argumentos);

    // La consulta "tab" de la ruta; si no, el valor "tab" de los argumentos; si no, Inicio.
    static VentasShellTab resolverTabInicial(const QString& ruta, const QVariant& argumentos);

private:
    void refrescarDatosDeTab_(VentasShellTab tab);

    // La página de la entrada de la pila cuya consulta "tab" ya se aplicó.
    QPointer<QWidget> entradaConsultada_;
};

} // namespace nuvra
