#pragma once

#include <QWidget>

class QListView;
class QPoint;

namespace nuvra {

class DepartamentosController;

// "Departamentos": los departamentos de la empresa activa, cada uno con su menú de editar,
// ocultar y eliminar; el botón de los ocultos, recargar y "Nuevo departamento".
class DepartamentosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DepartamentosPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    // El menú del renglón n, junto al punto dado de la lista.
    void abrirMenuDe(int fila, const QPoint& dondeEnLista);

private:
    DepartamentosController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
